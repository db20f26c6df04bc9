#pragma once

#include "classroom/scan_service.h"
#include "sheets/sheet_reading.h"

#include <QElapsedTimer>
#include <QObject>
#include <QSet>
#include <QString>
#include <QThreadPool>

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class SheetReview;

// The teacher's phone as the scanner, for as long as its review is open: a random code the
// QR code carries, the limits on what the phone sends, and every photo kept in a folder of
// the program's own and read there off the caller's thread, one at a time. Whoever owns the
// session puts each reading into its review and answers with the row the review made.
class PhoneScanSession : public QObject, public ScanService
{
public:
    struct Options {
        QString folder = QStringLiteral("foto");
        int wrongCodeDelayMs = 1000;
        int wrongCodesPerMinute = 5;
        int maxPhotos = 200;
        // Milliseconds of a steady clock, for the limit on wrong codes; tests step their own.
        std::function<qint64()> nowMs;
    };

    // `reader` reads one photo's file, in the worker: the scanning module's entry.
    PhoneScanSession(ReadSheetFile reader, Options options);
    explicit PhoneScanSession(ReadSheetFile reader) : PhoneScanSession(reader, Options{}) {}
    // Waits for the photo being read; the ones still waiting are not read.
    ~PhoneScanSession() override;

    const QString& code() const { return code_; }
    int photos() const { return photos_; }

    // Called on the session's thread with the pages of each photo read (one for a photo),
    // the pages' file being the photo kept; the reply is what the phone is told.
    std::function<ClassReply(const std::vector<PageReading>&)> photoRead;

    void scanPhoto(ScanPhoto photo, std::function<void(const ClassReply&)> answer) override;

    // Removes the kept photos of the review's rows whose sheets are in the journal now.
    void removeWritten(const SheetReview& review);

private:
    bool tooManyWrongCodes(const QString& address, qint64 now);
    // The photo's kind by its first bytes, whatever type the phone named.
    std::optional<ClassReply> refusedType(const ScanPhoto& photo) const;
    QString keepPhoto(const ScanPhoto& photo);
    qint64 nowMs() const;

    ReadSheetFile reader_;
    Options options_;
    QString code_;
    QString prefix_; // this session's photos are named by it
    int photos_ = 0;
    std::map<QString, std::deque<qint64>> wrongCodes_;
    QSet<QString> kept_;
    QElapsedTimer steady_;
    std::atomic<bool> closing_ = false;
    // Last, so that it is gone, and its photo read, before anything it uses.
    QThreadPool worker_;
};

// The review's row as the phone's page shows it: the variant, the answers, the number
// right of the tasks and the mark with the note; a page not read is a refusal saying why.
ClassReply phoneRowReply(const SheetReview& review, int row);
