// A document session without a document or a view, for frame tests that need neither.
#pragma once

#include <fstream>
#include <string>

#include "app/document/DocumentSession.h"
#include "app/shell/CmdTarget.h"

// A session without a document or a view, for a frame that needs neither:
// it knows the file's name, checks that files can be read, and carries no
// view or document commands.
class CStandInSession : public IDocumentSession {
public:
    BOOL NewDocument() override
    {
        m_strPath.clear();
        return TRUE;
    }
    BOOL OpenDocument(const std::string& path) override
    {
        if (path.empty() || !std::ifstream(path, std::ios::binary).good())
            return FALSE;
        m_strPath = path;
        return TRUE;
    }
    BOOL DoSave(const std::string& path) override
    {
        if (path.empty())
            return FALSE;
        m_strPath = path;
        return TRUE;
    }
    BOOL DoFileSave() override { return DoSave(m_strPath); }
    BOOL ImportFile(const std::string&, BOOL) override { return FALSE; }
    BOOL SaveModified() override { return TRUE; }
    std::string GetPathName() const override { return m_strPath; }
    std::string GetTitle() const override
    {
        if (m_strPath.empty())
            return "Untitled";
        const std::size_t slash = m_strPath.find_last_of('/');
        return slash == std::string::npos ? m_strPath : m_strPath.substr(slash + 1);
    }
    CCmdTarget* GetViewTarget() override { return nullptr; }
    CCmdTarget* GetDocumentTarget() override { return nullptr; }

private:
    std::string m_strPath;
};
