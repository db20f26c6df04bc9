/*
 * Stores the active topic name and emits changed on every call, even when the name is unchanged.
 */
#include "content/active_topic.h"

void ActiveTopic::setName(const QString& name)
{
    ActiveTopicName = name;
    Q_EMIT changed();
}
