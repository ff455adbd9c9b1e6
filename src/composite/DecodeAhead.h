#pragma once
// Decodes the photos of the coming tiles on worker threads, in tile order and only a
// few ahead, so that the tile being rendered rarely waits for its photo and memory
// stays bounded. The tile job's photo decoder takes each result.
#include <QList>
#include <QString>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "document/ImageSource.h"

class TDecodeAheadQueue final
{
public:
    struct TJob
    {
        QString Filename;
        TuImageSource::TImageFit Fit;
    };

    // Starts AThreads workers (at least 1) on AJobs; at most AMaxAhead results beyond
    // the last one taken are made.
    TDecodeAheadQueue(const QList<TJob> &AJobs, int AThreads, int AMaxAhead);
    // Stops the workers; results not taken are dropped.
    ~TDecodeAheadQueue();
    TDecodeAheadQueue(const TDecodeAheadQueue &) = delete;
    TDecodeAheadQueue &operator=(const TDecodeAheadQueue &) = delete;

    // The next job of that file from the last one taken on: waits while it is being
    // decoded. Jobs passed over are dropped. False when there is none, it has not
    // started yet or it failed: the caller then decodes the file itself (and meets
    // the same error).
    bool Take(const QString &AFilename, TuImageSource::TDecodedFile &AResult);

    // Blocks until the workers have started and finished every job they may make now.
    void WaitUntilIdle();

private:
    enum class TState { Waiting, Running, Done, Failed, Dropped };
    struct TSlot
    {
        TJob Job;
        TState State = TState::Waiting;
        TuImageSource::TDecodedFile Result;
    };

    void Work();

    std::mutex FMutex;
    std::condition_variable FChanged;
    std::vector<TSlot> FSlots;
    size_t FNext = 0;     // the next slot a worker starts
    size_t FConsumed = 0; // slots before this one are taken or dropped
    size_t FMaxAhead;
    bool FStop = false;
    std::vector<std::thread> FThreads;
};
