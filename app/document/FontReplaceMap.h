// The font replacement choices of a document (CFontReplaceMap): missing faces and the faces that stand in for them.
#pragma once

#include <map>
#include <string>

// What the user chose for faces that are not installed, kept until the
// document is emptied. An empty replacement means: turn the texts into shapes.
class CFontReplaceMap {
public:
    // Every further missing face gets `face` without a question.
    void SetApplyAll(const std::string& face);
    void Add(const std::string& missing, const std::string& replacement);
    // The replacement chosen for a face; false when none was.
    bool Lookup(const std::string& missing, std::string& replacement) const;
    void RemoveAll();

    std::map<std::string, std::string> m_map;
    std::string m_strLastReplace;  // offered first the next time
    int m_bApplyAll = 0;
};
