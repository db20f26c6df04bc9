#pragma once

#include <QString>

#include <optional>

// What the QR code of an answer sheet carries: which paper test, which variant, which page
// of the variant's sheet and how many tasks that page has, with a checksum, so that a code
// misread in part is refused instead of taken for another sheet. A sheet printed for a pupil of
// a class list carries the name as well; one without a name reads as it always did.
struct SheetCode {
    QString testId; // eight hexadecimal digits, upper case
    int variant = 0;
    int page = 0;       // 1-based
    int tasks = 0;      // on this page
    QString pupil = {}; // as the list spells it; empty on a sheet for anyone
    bool operator==(const SheetCode&) const = default;
};

QString encodeSheetCode(const SheetCode& code);
// Nothing for a text that is not one of our codes or fails its checksum.
std::optional<SheetCode> decodeSheetCode(const QString& text);
