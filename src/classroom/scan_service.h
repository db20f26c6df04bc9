#pragma once

#include "classroom/class_service.h"

#include <QByteArray>
#include <QString>

#include <functional>

// What the teacher's phone may ask of the program: a photo of an answer sheet, read at once.
// The HTTP module bounds the request and hands the photo over as bytes; it names no file and
// reads nothing, so that a slow reading never holds the server.
struct ScanPhoto {
    QByteArray code; // the header X-Zachet-Code, as sent
    QByteArray type; // the body's Content-Type, lower case, without parameters
    QByteArray bytes;
    QString address; // the phone's network address, for the limit on wrong codes
};

class ScanService
{
public:
    virtual ~ScanService() = default;
    // Reads the photo, now or later, and calls `answer` exactly once with the reply; never
    // after the service is gone.
    virtual void scanPhoto(ScanPhoto photo, std::function<void(const ClassReply&)> answer) = 0;
};
