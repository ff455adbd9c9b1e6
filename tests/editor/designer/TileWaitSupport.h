#pragma once
// Waiting for the designer's tile worker as a user waits for the tiles to fill in.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include "editor/core/TileScheduler.h"

namespace KvTileWait {

// Looks for stale tiles and hands them over without the pauses a person needs.
inline void Quick(TTileScheduler &ATiles)
{
    ATiles.CheckDelayMs = 1;
    ATiles.ApplyIntervalMs = 5;
}

// Lets events run until the worker has nothing left to do; false after 30 s.
inline bool WaitForTiles(TTileScheduler &ATiles)
{
    QElapsedTimer clock;
    clock.start();
    // The look for stale tiles may still be due; give it its turn first.
    QCoreApplication::processEvents();
    while (!ATiles.Settled()) {
        if (clock.elapsed() > 30000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

} // namespace KvTileWait
