/*
 * Runs decoding jobs on worker threads in list order, within a window that moves forward as
 * results are taken. The constructor puts each job in a Waiting slot and starts the workers. A
 * worker claims the slot at FNext, decodes it with the mutex released, then stores the result only
 * if the slot is still Running. Take moves FConsumed past the requested file, which drops the
 * slots it passed over and lets workers go further. All state is guarded by FMutex, and FChanged
 * is notified on every change.
 */
#include "composite/DecodeAhead.h"

#include <algorithm>

TDecodeAheadQueue::TDecodeAheadQueue(const QList<TJob> &AJobs, int AThreads, int AMaxAhead)
    : FMaxAhead(size_t(std::max(1, AMaxAhead)))
{
    FSlots.reserve(size_t(AJobs.size()));
    for (const TJob &job : AJobs)
        FSlots.push_back(TSlot{job, TState::Waiting, {}});
    // There are never more workers than slots. For example, 8 threads with 3 jobs gives 3 workers,
    // and an empty list still starts 1 worker, which waits until stop.
    const int threads = std::clamp(AThreads, 1, int(std::max<size_t>(1, FSlots.size())));
    for (int i = 0; i < threads; ++i)
        FThreads.emplace_back([this] { Work(); });
}

TDecodeAheadQueue::~TDecodeAheadQueue()
{
    {
        std::lock_guard<std::mutex> lock(FMutex);
        FStop = true;
    }
    FChanged.notify_all();
    for (std::thread &t : FThreads)
        t.join();
}

void TDecodeAheadQueue::Work()
{
    std::unique_lock<std::mutex> lock(FMutex);
    for (;;) {
        // With FMaxAhead 4 and FConsumed 2, workers may start slots 2 to 5 only.
        FChanged.wait(lock, [this] { return FStop || (FNext < FSlots.size() && FNext < FConsumed + FMaxAhead); });
        if (FStop)
            return;
        const size_t k = FNext++;
        // Take may already have dropped this slot before any worker reached it.
        if (FSlots[k].State != TState::Waiting) {
            FChanged.notify_all(); // one waiting for idle workers may be done now
            continue;
        }
        FSlots[k].State = TState::Running;
        const TJob job = FSlots[k].Job;
        lock.unlock();
        TuImageSource::TDecodedFile result;
        bool ok = true;
        try {
            result = TuImageSource::DecodeFile(job.Filename, job.Fit);
        } catch (...) {
            // The tile decodes the file itself and reports the error with its name.
            ok = false;
        }
        lock.lock();
        TSlot &slot = FSlots[k];
        // A slot Take passed over while it was decoding is now Dropped, so this result is
        // discarded.
        if (slot.State == TState::Running) {
            slot.State = ok ? TState::Done : TState::Failed;
            slot.Result = std::move(result);
        }
        FChanged.notify_all();
    }
}

bool TDecodeAheadQueue::Take(const QString &AFilename, TuImageSource::TDecodedFile &AResult)
{
    std::unique_lock<std::mutex> lock(FMutex);
    size_t k = FConsumed;
    while (k < FSlots.size() && FSlots[k].Job.Filename != AFilename)
        ++k;
    if (k >= FSlots.size())
        return false;
    // The tiles went past the jobs before this one: their results are not wanted.
    for (size_t i = FConsumed; i < k; ++i) {
        FSlots[i].State = TState::Dropped;
        FSlots[i].Result = {};
    }
    FConsumed = k + 1;
    FChanged.notify_all();
    TSlot &slot = FSlots[k];
    // A slot that has not started is not waited for. Marking it Dropped keeps workers from
    // starting it, and the caller decodes the file itself.
    if (slot.State == TState::Waiting) {
        slot.State = TState::Dropped;
        return false;
    }
    // This wait ends once the slot is Done or Failed.
    FChanged.wait(lock, [&slot] { return slot.State != TState::Running; });
    const bool done = slot.State == TState::Done;
    if (done)
        AResult = std::move(slot.Result);
    slot.State = TState::Dropped;
    slot.Result = {};
    return done;
}

void TDecodeAheadQueue::WaitUntilIdle()
{
    std::unique_lock<std::mutex> lock(FMutex);
    FChanged.wait(lock, [this] {
        if (FNext < FSlots.size() && FNext < FConsumed + FMaxAhead)
            return false;
        for (size_t i = FConsumed; i < FNext; ++i)
            if (FSlots[i].State == TState::Running)
                return false;
        return true;
    });
}
