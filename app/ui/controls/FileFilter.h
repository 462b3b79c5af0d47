// File-dialog filters written as "Description|pattern;pattern|...||", turned into the name filters of a Qt file dialog.
#pragma once

#include <string>

#include <QStringList>

// One Qt name filter per description and pattern pair: the description
// without its own trailing "(...)", then the patterns in parentheses,
// separated by blanks. "*.*" becomes "*" (names without an extension are
// files too), and each pattern is matched in upper case as well, as names on
// this system keep their case. Pairs without patterns are dropped.
QStringList ToQtNameFilters(const std::string& filter);
