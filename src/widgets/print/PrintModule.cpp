// Entry point of liblm11print.so: the print preview and the SVG writer, the program's only
// users of QtPrintSupport and QtSvg, as a module of their own (see PrintModule.h).
#include "PrintModule.h"

#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSvgGenerator>

namespace {

void Preview(const PreviewRequest* request)
{
    QPrinter printer(QPrinter::HighResolution);
    // The orientation is set before setUp runs, so the page that setUp sees is already landscape.
    if (request->landscape) printer.setPageOrientation(QPageLayout::Landscape);
    if (request->setUp) request->setUp(printer);
    // Applied after setUp, so these three settings replace anything setUp chose.
    if (request->singleCopy) {
        printer.setCopyCount(1);
        printer.setDuplex(QPrinter::DuplexNone);
        printer.setPaperSource(QPrinter::Auto);
    }
    if (!request->docName.isEmpty()) printer.setDocName(request->docName);
    QPrintPreviewDialog dialog(&printer, request->parent);
    if (!request->objectName.isEmpty()) dialog.setObjectName(request->objectName);
    if (!request->windowTitle.isEmpty()) dialog.setWindowTitle(request->windowTitle);
    const auto& paint = request->paint;
    // The callback is captured by reference; the request outlives the dialog, because exec below
    // returns before Preview does.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&paint](QPrinter* device) {
        if (paint) paint(*device, PrintRun{device->fromPage(), device->toPage(), device->resolution()});
    });
    dialog.exec();
}

bool WriteSvgFile(const SvgRequest* request)
{
    QSvgGenerator svg;
    // A device, when one is given, takes the place of the file name.
    if (request->device)
        svg.setOutputDevice(request->device);
    else
        svg.setFileName(request->fileName);
    svg.setSize(request->size);
    svg.setViewBox(request->viewBox);
    svg.setTitle(request->title);
    QPainter p;
    // begin fails when the file cannot be opened; end reports whether the output was finished.
    if (!p.begin(&svg)) return false;
    if (request->paint) request->paint(p);
    return p.end();
}

const PrintFunctions kFunctions{Preview, WriteSvgFile};

} // namespace

// Unmangled and exported, so the loader can find it by the name kPrintEntry; the table it returns
// is a static object and lives as long as the module stays loaded.
extern "C" __attribute__((visibility("default"))) const PrintFunctions* lm11_print_functions()
{
    return &kFunctions;
}
