#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

// What the network side of a class may ask of it, in the terms of the pupils' JSON
// interface. The HTTP module sees nothing else of the program: it parses, bounds and
// answers requests, and every decision about a pupil's run is made behind this interface.
struct ClassReply {
    int status = 200;
    QJsonObject body;
    // A refusal that is to be answered late, so that guessing codes stays slow.
    int delayMs = 0;
};

class ClassService
{
public:
    virtual ~ClassService() = default;

    // `address` is the pupil's network address, for the limit on wrong codes.
    virtual ClassReply joinClass(const QJsonObject& request, const QString& address) = 0;
    virtual ClassReply state(const QJsonObject& request) = 0;
    virtual ClassReply answerQuestion(const QJsonObject& request) = 0;
    virtual ClassReply nextQuestion(const QJsonObject& request) = 0;
    virtual ClassReply runResult(const QJsonObject& request) = 0;
    // The bytes of a picture by the opaque id a pupil was given with a question already
    // shown; nothing for any other id.
    virtual std::optional<QByteArray> pictureBytes(const QString& id) = 0;
    // Called once a second, so that runs out of time end even when no page asks.
    virtual void tick() = 0;
};
