#pragma once

#include "common/errors.h"
#include "common/messages.h"

#include <QString>

#include <exception>
#include <new>
#include <utility>

// The boxes of failures that are not the program's own: the handler is abandoned as for
// an input/output error, and the program goes on with what it had before the action.
inline const QString OutOfMemoryMessage =
    QStringLiteral("Не хватило памяти для этого действия.\n\rДействие прервано.");
QString unexpectedFailureMessage(const char* what);

// The boundary of every user-interface handler: a failure shows its text in the standard
// error box and abandons the rest of the handler; what was done before stays done.
// Every exception stops here, so that none ends the program from inside the event loop.
// Returns false when the handler was abandoned.
template <typename Handler> bool guarded(Handler&& handler)
{
    try {
        std::forward<Handler>(handler)();
        return true;
    } catch (const AppError& e) {
        messageBoxes().error(e.text());
    } catch (const std::bad_alloc&) {
        messageBoxes().error(OutOfMemoryMessage);
    } catch (const std::exception& e) {
        messageBoxes().error(unexpectedFailureMessage(e.what()));
    } catch (...) {
        messageBoxes().error(unexpectedFailureMessage(nullptr));
    }
    return false;
}
