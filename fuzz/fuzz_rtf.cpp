// The editor's document reader: the bytes as an opened file, and the document written back
// and read again.

#include "fuzz_support.h"
#include "papertest/rtf.h"

#include <QGuiApplication>
#include <QTextDocument>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Documents lay out with fonts, which need an application; no display is used.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_rtf";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = bytesOf(data, size);
    QTextDocument opened;
    loadEditorDocument(bytes, opened);

    QTextDocument parsed;
    readRtf(bytes, parsed);

    // What the editor saves, it opens again with the same text.
    const QByteArray saved = writeRtf(parsed);
    fuzzRequire(saved.startsWith("{\\rtf"), "saved document is not RTF");
    QTextDocument reopened;
    loadEditorDocument(saved, reopened);
    fuzzRequire(reopened.toPlainText() == parsed.toPlainText(), "saved text reads back changed");
    return 0;
}
