#ifndef OFDPAGEPRELOADERRECORDS_H
#define OFDPAGEPRELOADERRECORDS_H

#include <QMetaType>
#include <QtGlobal>

// Settings of the neighbour-page preloader, copied in and out as a whole.
struct PreloadConfig
{
    int preloadAhead = 3;
    int preloadBehind = 3;
    // Limit on shown pages; the preloader adapts it at run time.
    int maxCachedPages = 15;
    int unloadDistance = 10;
    // False runs the preparation inline on the calling thread.
    bool asyncLoading = true;
    int maxConcurrentTasks = 3;
};

// One queued preparation or show request.
struct PreloadRequest
{
    int pageIndex = -1;
    int priority = 4;
    // Renewed whenever the priority changes, so a re-prioritised request counts as new.
    qint64 requestTime = 0;
};

// The preloader's estimate of what its shown pages take.
struct MemoryStats
{
    int totalPages = 0;
    int cachedPages = 0;
    int activeTasks = 0;
    qint64 estimatedMemoryMB = 0;
    double memoryPerPageMB = 0.0;
};

Q_DECLARE_METATYPE(MemoryStats)

#endif // OFDPAGEPRELOADERRECORDS_H
