#pragma once

#include <QObject>

// What the naming of a test files: a test typed anew, a correction of the active topic, or
// the topics merged in the topics window (filed as a new test).
enum class AuthoringMode { NewTest, Correction, Merge };

// The authoring under way, shared by the main window (which starts a new test or a
// correction) and the topics window (which starts a merge); the name dialog is opened with
// its mode. It outlives every window.
class AuthoringSession : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    AuthoringMode mode() const { return mode_; }
    // The mode stays until another authoring starts. A merge also leaves the topic list
    // outdated until it is filled again.
    void begin(AuthoringMode mode);

    // "Добавить" appended a topic to the merge that "Сохранить" has not filed yet.
    bool topicAdded() const { return topicAdded_; }
    void setTopicAdded(bool added);

    // A merge filed a topic the topics window does not list yet.
    bool topicListOutdated() const { return topicListOutdated_; }
    void topicListFilled();

Q_SIGNALS:
    void changed();

private:
    AuthoringMode mode_ = AuthoringMode::Correction;
    bool topicAdded_ = false;
    bool topicListOutdated_ = false;
};
