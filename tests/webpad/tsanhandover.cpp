// SPDX-License-Identifier: GPL-3.0-or-later

// Tells ThreadSanitizer where Qt hands work from one thread to another. Qt is not built for
// it, so the locks and atomics inside Qt that order a queued call, a signal to another
// thread's object, a semaphore or the end of a thread are invisible to it, and every such
// hand-over would be reported as a race. A ThreadSanitizer build links this file into the
// tests and wraps those few Qt entry points: whatever a thread did before it queues a call,
// emits a signal or releases a semaphore happens before the handling of any event delivered
// afterwards, and whatever an event's handler did happens before a later wait or acquire
// returns. Memory that Qt itself allocates and frees stays out of the check (the
// suppressions file), while every access our code makes is still checked. One sync point for
// all hand-overs orders more than Qt does, so a race shows only between hand-overs: an
// unguarded counter shared by the server's thread and the test's is still reported.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QSemaphore>
#include <QThread>
#include <sanitizer/tsan_interface.h>

namespace {

char handOver;

void release()
{
    __tsan_release(&handOver);
}

void acquire()
{
    __tsan_acquire(&handOver);
}

// Delivers the event itself, so that the handler's work is released once it is done.
bool deliver(void **data)
{
    QCoreApplication *app = QCoreApplication::instance();
    acquire();
    if (!app)
        return false;
    auto *receiver = static_cast<QObject *>(data[0]);
    auto *event = static_cast<QEvent *>(data[1]);
    *static_cast<bool *>(data[2]) = app->notify(receiver, event);
    release();
    return true;
}

[[maybe_unused]] const bool registered
    = QInternal::registerCallback(QInternal::EventNotifyCallback, deliver);

} // namespace

extern "C" {

bool __real__ZN11QMetaObject16invokeMethodImplEP7QObjectPN9QtPrivate15QSlotObjectBaseEN2Qt14ConnectionTypeEPv(
    QObject *, QtPrivate::QSlotObjectBase *, Qt::ConnectionType, void *);
// The call's object is kept rather than freed by whichever thread lets go of it last: Qt's
// count of its holders is invisible here, so freeing it would look like a race with the
// thread that ran it.
bool __wrap__ZN11QMetaObject16invokeMethodImplEP7QObjectPN9QtPrivate15QSlotObjectBaseEN2Qt14ConnectionTypeEPv(
    QObject *object, QtPrivate::QSlotObjectBase *slot, Qt::ConnectionType type, void *ret)
{
    slot->ref();
    release();
    const bool invoked
        = __real__ZN11QMetaObject16invokeMethodImplEP7QObjectPN9QtPrivate15QSlotObjectBaseEN2Qt14ConnectionTypeEPv(
            object, slot, type, ret);
    acquire();
    return invoked;
}

void __real__ZN11QMetaObject8activateEP7QObjectPKS_iPPv(
    QObject *, const QMetaObject *, int, void **);
void __wrap__ZN11QMetaObject8activateEP7QObjectPKS_iPPv(
    QObject *sender, const QMetaObject *meta, int index, void **argv)
{
    release();
    __real__ZN11QMetaObject8activateEP7QObjectPKS_iPPv(sender, meta, index, argv);
    acquire();
}

bool __real__ZN7QThread4waitE14QDeadlineTimer(QThread *, QDeadlineTimer);
bool __wrap__ZN7QThread4waitE14QDeadlineTimer(QThread *thread, QDeadlineTimer deadline)
{
    const bool finished = __real__ZN7QThread4waitE14QDeadlineTimer(thread, deadline);
    acquire();
    return finished;
}

void __real__ZN10QSemaphore7acquireEi(QSemaphore *, int);
void __wrap__ZN10QSemaphore7acquireEi(QSemaphore *semaphore, int n)
{
    __real__ZN10QSemaphore7acquireEi(semaphore, n);
    acquire();
}

void __real__ZN10QSemaphore7releaseEi(QSemaphore *, int);
void __wrap__ZN10QSemaphore7releaseEi(QSemaphore *semaphore, int n)
{
    release();
    __real__ZN10QSemaphore7releaseEi(semaphore, n);
}

} // extern "C"
