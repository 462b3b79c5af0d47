/*
 * Turns a filter text of descriptions and patterns into Qt name filters. Split cuts the text at
 * '|' into alternating fields, and again cuts each pattern field at ';'. For example, "Text
 * (*.txt)|*.txt|All|*.*||" gives "Text (*.txt *.TXT)" and "All (*)".
 */
#include "app/ui/controls/FileFilter.h"

#include <vector>

namespace {

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    // A start equal to the size still counts, so a text ending in the separator yields a last
    // empty part: "a|" gives "a" and "".
    while (start <= text.size()) {
        const std::string::size_type end = text.find(separator, start);
        if (end == std::string::npos) {
            parts.push_back(text.substr(start));
            break;
        }
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

}  // namespace

QStringList ToQtNameFilters(const std::string& filter)
{
    QStringList filters;
    const std::vector<std::string> parts = Split(filter, '|');
    // A description left without a pattern field at the end is ignored.
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        QString description = QString::fromStdString(parts[i]).trimmed();
        if (description.isEmpty()) break;  // the closing "||"
        if (description.endsWith(QLatin1Char(')'))) {
            const int open = description.lastIndexOf(QLatin1Char('('));
            // A description that begins with its only "(" stays whole, as cutting there would
            // leave it empty.
            if (open > 0) description = description.left(open).trimmed();
        }
        QStringList patterns;
        for (const std::string& part : Split(parts[i + 1], ';')) {
            QString pattern = QString::fromStdString(part).trimmed();
            if (pattern.isEmpty()) continue;
            if (pattern == QStringLiteral("*.*")) pattern = QStringLiteral("*");
            if (!patterns.contains(pattern)) patterns.append(pattern);
            const QString upper = pattern.toUpper();
            if (upper != pattern && !patterns.contains(upper)) patterns.append(upper);
        }
        if (patterns.isEmpty()) continue;
        filters.append(description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')'));
    }
    return filters;
}
