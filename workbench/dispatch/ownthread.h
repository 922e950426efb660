#pragma once

#include <QFuture>
#include <QObject>
#include <QPromise>
#include <QThread>

#include <type_traits>
#include <utility>

// Runs work on a thread of its own and reports its result through the future: a wait
// without a limit must not hold a pooled thread.
template <typename Work> QFuture<std::invoke_result_t<Work &>> runOnOwnThread(Work work)
{
    using Result = std::invoke_result_t<Work &>;
    QPromise<Result> promise;
    QFuture<Result> future = promise.future();
    promise.start();
    QThread *thread = QThread::create([work = std::move(work), promise = std::move(promise)]() mutable {
        promise.addResult(work());
        promise.finish();
    });
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
    return future;
}
