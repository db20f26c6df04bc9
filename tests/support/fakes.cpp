#include "support/fakes.h"

void FakeMessageBoxes::error(const QString& text)
{
    shown.append({QStringLiteral("error"), text});
}

void FakeMessageBoxes::information(const QString& text)
{
    shown.append({QStringLiteral("information"), text});
}

bool FakeMessageBoxes::confirm(const QString& text)
{
    shown.append({QStringLiteral("confirm"), text});
    return confirmAnswers.isEmpty() ? false : confirmAnswers.takeFirst();
}

void FakeMessageBoxes::questionYesOnly(const QString& text)
{
    shown.append({QStringLiteral("yes"), text});
}

QStringList FakeMessageBoxes::texts(const QString& kind) const
{
    QStringList out;
    for (const auto& s : shown)
        if (s.kind == kind)
            out.append(s.text);
    return out;
}

void FakeTone::play(int hertz, int milliseconds)
{
    ++count;
    lastHertz = hertz;
    lastMilliseconds = milliseconds;
}
