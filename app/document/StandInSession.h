// A document session without a document or a view, for frames that need neither.
#pragma once

#include <string>

#include "app/shell/CmdTarget.h"
#include "app/document/DocumentSession.h"

// A session without a document or a view, for a frame that needs neither
// (tools and tests): it knows the file's name, checks that files can be
// read, and carries no view or document commands.
class CStandInSession : public IDocumentSession {
public:
    BOOL NewDocument() override;
    BOOL OpenDocument(const std::string& path) override;
    BOOL DoSave(const std::string& path) override;
    BOOL DoFileSave() override { return DoSave(m_strPath); }
    BOOL ImportFile(const std::string& path, BOOL report) override;
    BOOL SaveModified() override { return TRUE; }
    std::string GetPathName() const override { return m_strPath; }
    std::string GetTitle() const override;
    CCmdTarget* GetViewTarget() override { return nullptr; }
    CCmdTarget* GetDocumentTarget() override { return nullptr; }

private:
    std::string m_strPath;
};
