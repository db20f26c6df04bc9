#pragma once

#include <QByteArray>

class QTextDocument;

// The editor's documents on disk. Qt reads and writes no RTF of its own, so this module
// carries both directions for what the editor can show: paragraphs with left, centre and
// right alignment and bullets, and runs with font, size, colour, bold, italic and
// underline.

// The document as RTF in the Windows-1251 code page; characters outside it go out as \uN
// with a "?" fallback.
QByteArray writeRtf(const QTextDocument& document);

// Replaces the document's content with the RTF text. Control words, groups and
// destinations it does not know are skipped; malformed or truncated input gives what could
// be read and never fails, hangs or grows without bound.
void readRtf(const QByteArray& rtf, QTextDocument& document);

// A file's bytes as the editor opens them: RTF when they start with "{\rtf", otherwise
// plain text in UTF-8 or, when that does not decode, Windows-1251.
void loadEditorDocument(const QByteArray& bytes, QTextDocument& document);
