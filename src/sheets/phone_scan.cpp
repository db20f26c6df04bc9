/*
 * Lets a phone send photos of answer sheets. Each request is checked in turn: a per-address limit
 * on wrong codes, the session code, the photo's kind by its leading bytes and a cap on the number
 * of photos. The photo is then written to disk and read on a single worker thread. The reading
 * returns through a queued call on the session's thread, where photoRead turns the pages into the
 * reply. The kept file names let removeWritten delete photos whose sheets have been written.
 */
#include "sheets/phone_scan.h"

#include "common/errors.h"
#include "common/file_check.h"
#include "common/record_file.h"
#include "sheets/sheet_notes.h"
#include "sheets/sheet_review.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QRandomGenerator>

namespace
{

constexpr qint64 Minute = 60 * 1000;

// Every refusal has the same JSON shape: a message under "error" and a machine key under "kind".
ClassReply refusal(int status, const QString& text, const QString& kind, int delayMs = 0)
{
    return {status, {{QStringLiteral("error"), text}, {QStringLiteral("kind"), kind}}, delayMs};
}

// The ISO base media file a HEIC or HEIF photo is: its "ftyp" box names the brand.
bool isHeif(const QByteArray& bytes)
{
    if (bytes.size() < 12 || bytes.mid(4, 4) != "ftyp")
        return false;
    const QByteArray brand = bytes.mid(8, 4);
    for (const char* heif : {"heic", "heix", "heim", "heis", "hevc", "hevx", "mif1", "msf1"})
        if (brand == heif)
            return true;
    return false;
}

const QByteArray Png("\x89PNG\r\n\x1a\n", 8);
const QByteArray Jpeg("\xff\xd8\xff", 3);

} // namespace

PhoneScanSession::PhoneScanSession(ReadSheetFile reader, Options options)
    : reader_(reader), options_(std::move(options))
{
    // Eight digits: typed by hand when the QR code cannot be, and beyond guessing at five
    // tries a minute.
    code_ = QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(100000000), 8, 10,
                                     QLatin1Char('0'));
    // A 64-bit random number in hex, without padding: photos of different sessions in the same
    // folder do not share names.
    prefix_ = QString::number(QRandomGenerator::system()->generate64(), 16);
    // With one thread, photos are read one after another.
    worker_.setMaxThreadCount(1);
    steady_.start();
}

PhoneScanSession::~PhoneScanSession()
{
    // clear drops the tasks not yet started. A task already running sees closing_ and skips the
    // reader if it has not reached it yet. waitForDone waits for the one inside the reader.
    closing_ = true;
    worker_.clear();
    worker_.waitForDone();
}

qint64 PhoneScanSession::nowMs() const
{
    return options_.nowMs ? options_.nowMs() : steady_.elapsed();
}

// A sliding one-minute window per address. With five allowed and wrong codes at 0, 10, 20, 30 and
// 40 s, a request at 50 s is refused. At 60 s the first time drops out and four remain, so the
// request passes. An emptied entry is erased.
bool PhoneScanSession::tooManyWrongCodes(const QString& address, qint64 now)
{
    auto found = wrongCodes_.find(address);
    if (found == wrongCodes_.end())
        return false;
    auto& times = found->second;
    while (!times.empty() && times.front() <= now - Minute)
        times.pop_front();
    if (times.empty()) {
        wrongCodes_.erase(found);
        return false;
    }
    return int(times.size()) >= options_.wrongCodesPerMinute;
}

std::optional<ClassReply> PhoneScanSession::refusedType(const ScanPhoto& photo) const
{
    // HEIC is tested first, by the named type or by the content, so a HEIC photo sent as
    // image/jpeg still gets the advice about camera settings.
    if (photo.type == "image/heic" || photo.type == "image/heif" || isHeif(photo.bytes))
        return refusal(415,
                       QStringLiteral("Снимки HEIC не читаются: включите в настройках камеры "
                                      "формат JPEG («Наиболее совместимый») и снимите заново."),
                       QStringLiteral("heic"));
    // A PNG or JPEG must both be named so and begin with that format's leading bytes.
    const bool png = photo.type == "image/png" && photo.bytes.startsWith(Png);
    const bool jpeg = photo.type == "image/jpeg" && photo.bytes.startsWith(Jpeg);
    if (!png && !jpeg)
        return refusal(415, QStringLiteral("Это не снимок: принимаются только JPEG и PNG."),
                       QStringLiteral("not-image"));
    return std::nullopt;
}

QString PhoneScanSession::keepPhoto(const ScanPhoto& photo)
{
    requireOwnFolder(options_.folder);
    if (!QDir().mkpath(options_.folder))
        throwIo(IoText::AccessDenied, options_.folder);
    // Named by photos_ before it is incremented, padded to three digits: the first photo is
    // "<prefix>-000.jpg".
    const QString file = QDir(options_.folder)
                             .filePath(QStringLiteral("%1-%2.%3")
                                           .arg(prefix_)
                                           .arg(photos_, 3, 10, QLatin1Char('0'))
                                           .arg(photo.type == "image/png" ? u"png" : u"jpg"));
    replaceFileContents(file, photo.bytes);
    kept_.insert(file);
    return file;
}

void PhoneScanSession::scanPhoto(ScanPhoto photo, std::function<void(const ClassReply&)> answer)
{
    const qint64 now = nowMs();
    // The limit comes before the code check, so even the right code is refused while it holds.
    // Only wrong codes are counted, not these refusals.
    if (tooManyWrongCodes(photo.address, now))
        return answer(refusal(429,
                              QStringLiteral("Слишком много неверных кодов. "
                                             "Подождите минуту и попробуйте снова."),
                              QStringLiteral("too-many-attempts"), options_.wrongCodeDelayMs));
    if (photo.code != code_.toLatin1()) {
        wrongCodes_[photo.address].push_back(now);
        return answer(refusal(403, QStringLiteral("Неверный код проверки."),
                              QStringLiteral("wrong-code"), options_.wrongCodeDelayMs));
    }
    if (const auto refused = refusedType(photo))
        return answer(*refused);
    if (photos_ >= options_.maxPhotos)
        return answer(refusal(409,
                              QStringLiteral("За одну проверку принимается не больше %1 снимков: "
                                             "закройте окно проверки и откройте его снова.")
                                  .arg(options_.maxPhotos),
                              QStringLiteral("too-many-photos")));
    QString file;
    try {
        file = keepPhoto(photo);
    } catch (const AppError& e) {
        // A failed write takes no number and does not count towards maxPhotos, since photos_ grows
        // only after the file is kept.
        return answer(refusal(503, e.text(), QStringLiteral("unavailable")));
    }
    ++photos_;
    // The reading comes back through the event loop of this session's thread, which drops
    // it when the session is gone.
    worker_.start([this, file, answer = std::move(answer)] {
        // The shared vector carries what the reader filled into the queued call.
        auto pages = std::make_shared<std::vector<PageReading>>();
        if (!closing_)
            reader_(&file, pages.get());
        QMetaObject::invokeMethod(
            this,
            [this, pages, file, answer] {
                // Stamping each page with the kept file lets removeWritten match review rows to
                // photos.
                for (PageReading& page : *pages)
                    page.file = file;
                answer(photoRead ? photoRead(*pages)
                                 : refusal(503, QStringLiteral("Проверка закрыта."),
                                           QStringLiteral("ended")));
            },
            Qt::QueuedConnection);
    });
}

void PhoneScanSession::removeWritten(const SheetReview& review)
{
    for (int row = 0; row < review.rowCount(); ++row) {
        const QString& file = review.reading(row).file;
        // Only files this session kept are removed, so a scan opened from disk is never touched.
        // Forgetting the file stops later calls from trying again.
        if (kept_.contains(file) && review.written(row)) {
            QFile::remove(file);
            kept_.remove(file);
        }
    }
}

ClassReply phoneRowReply(const SheetReview& review, int row)
{
    const MarkedPage& page = review.marked(row);
    const PageReading& reading = page.reading;
    // An unread page gives 422 with its reason. A read page gives 200, with the marking note and
    // any suspected repeat joined by "; ".
    if (!page.refusal.isEmpty())
        return refusal(422, QStringLiteral("Лист не прочитан: ") + page.refusal,
                       QStringLiteral("unread"));
    QStringList note;
    if (const QString marking = markedPageNote(page); !marking.isEmpty())
        note.append(marking);
    if (!page.suspectedRepeat.isEmpty())
        note.append(page.suspectedRepeat);
    QJsonObject body{{QStringLiteral("variant"), reading.code.variant},
                     {QStringLiteral("answers"), page.answers},
                     {QStringLiteral("correct"), page.right},
                     {QStringLiteral("tasks"), page.asked},
                     {QStringLiteral("mark"), page.mark},
                     {QStringLiteral("note"), note.join(QStringLiteral("; "))}};
    if (const QString pupil = review.pupil(row); !pupil.isEmpty())
        body.insert(QStringLiteral("pupil"), pupil);
    return {200, body, 0};
}
