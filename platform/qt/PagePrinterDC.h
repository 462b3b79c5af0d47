// The job context of an ordinary printer: pages painted with Qt into a PDF that goes to the queue.
#pragma once

#include <memory>
#include <string>

#include <QBuffer>
#include <QPdfWriter>

#include "platform/DevMode.h"
#include "platform/InfoDC.h"
#include "platform/qt/PainterDC.h"

// Prints the way a desktop printer driver prints the lines drawn on it: each
// page is painted with the painter device context, at the printer's
// resolution, with the origin at the corner of the printable area, and the
// finished document goes to the queue at EndDoc as a PDF job that the
// queue's own filters turn into what the printer understands.
class PagePrinterDC : public PainterDC {
public:
    PagePrinterDC(std::string printerName, const tagDeviceMetrics& metrics, HGLOBAL devMode);
    ~PagePrinterDC() override;

    int GetDeviceCaps(int index) const override;

    // SP_ERROR for a missing or non-accepting queue.
    int StartDoc(const std::string& docName) override;
    int StartPage() override;
    int EndPage() override;
    int EndDoc() override;
    int AbortDoc() override;

private:
    void Close();

    std::string m_printerName;
    tagDeviceMetrics m_metrics;
    HGLOBAL m_devMode;
    std::string m_title;
    std::unique_ptr<QBuffer> m_buffer;
    std::unique_ptr<QPdfWriter> m_writer;
    int m_pages = 0;
};

// Makes ordinary printers print through PagePrinterDC (the print system
// asks for it when a job goes to a queue that is no cutter).
void InstallPagePrinting();
