// A Qt signal connected to a handler behind the guard of platform/error_report.h.
#pragma once

#include "platform/error_report.h"

#include <QObject>

namespace tandrel {

// The handler's arguments are dropped.
template <typename Sender, typename Signal, typename Handler>
QMetaObject::Connection connectGuarded(Sender* sender, Signal signal, QObject* context, Handler handler)
{
    return QObject::connect(sender, signal, context, [handler](auto&&...) { guarded(handler); });
}

} // namespace tandrel
