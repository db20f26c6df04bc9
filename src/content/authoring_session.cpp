/*
 * Each setter updates its own flag and emits changed; starting a merge also marks the topic list
 * outdated.
 */
#include "content/authoring_session.h"

void AuthoringSession::begin(AuthoringMode mode)
{
    mode_ = mode;
    if (mode == AuthoringMode::Merge)
        topicListOutdated_ = true;
    Q_EMIT changed();
}

void AuthoringSession::setTopicAdded(bool added)
{
    topicAdded_ = added;
    Q_EMIT changed();
}

void AuthoringSession::topicListFilled()
{
    topicListOutdated_ = false;
    Q_EMIT changed();
}
