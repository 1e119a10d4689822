#ifndef OFDVIEWLIFECYCLE_H
#define OFDVIEWLIFECYCLE_H

#include "view/PageIndexSet.h"

#include <QElapsedTimer>
#include <QMetaType>
#include <QMutex>
#include <QObject>
#include <QString>

// How far showing a document has come.
enum class OfdLoadingState : int {
    Uninitialized = 0,
    Initializing = 1,
    StructureLoaded = 2,
    FirstPageReady = 3,
    FullyLoaded = 4,
    Error = 5,
};

// The loading life cycle of a document view: how far showing a document has come, and
// which actions may run yet.
class OfdViewLifecycle : public QObject
{
    Q_OBJECT

public:
    // What an action needs before it may run.
    enum ActionCategory {
        NeedsFirstPage = 0,
        NeedsStructure = 1,
        NeedsContent = 2,
        AlwaysAllowed = 3,
    };

    struct LoadingProgress
    {
        int state = 0;
        int totalPages = 0;
        int structureLoadedPages = 0;
        int renderedPages = 0;
        int percent = 0;
        qint64 elapsedMs = 0;
    };

    struct ActionGate
    {
        bool allowed = false;
        int requiredState = 0;
        QString message;
    };

    explicit OfdViewLifecycle(QObject *parent = nullptr);

    OfdLoadingState GetState() const;
    bool SetState(OfdLoadingState newState, bool force = false);
    void Reset();
    void SetError(const QString &message);
    void SetTotalPages(int totalPages);
    void MarkPageStructureLoaded(int pageIndex);
    void MarkPageRendered(int pageIndex);

    LoadingProgress GetProgress() const;
    void EmitProgress();
    bool IsFirstPageReady() const;
    bool IsFullyLoaded() const;

    ActionGate GetBlockedMessage(int category) const;
    bool IsFirstPageActionAllowed() const;
    bool IsStructureActionAllowed() const;
    bool IsContentActionAllowed() const;

    static QString StateName(OfdLoadingState state);
    static bool IsTransitionAllowed(OfdLoadingState from, OfdLoadingState to);

    // Runs a nested event loop until the state reaches target (true), turns to Error or
    // the time runs out (false). GUI thread only.
    bool WaitForState(OfdLoadingState target, int timeoutMs);

signals:
    void StateChanged(OfdLoadingState oldState, OfdLoadingState newState);
    void ProgressUpdated(OfdViewLifecycle::LoadingProgress progress);
    void FirstPageReady();
    void FullyLoaded();
    void ErrorOccurred(QString errorMessage);

private:
    LoadingProgress ProgressLocked() const;

    mutable QMutex _mutex;
    OfdLoadingState _state = OfdLoadingState::Uninitialized;
    QString _errorMessage;
    int _totalPages = 0;
    PageIndexSet _structureLoadedPages;
    PageIndexSet _renderedPages;
    QElapsedTimer _loadTimer;
};

Q_DECLARE_METATYPE(OfdLoadingState)
Q_DECLARE_METATYPE(OfdViewLifecycle::LoadingProgress)

#endif // OFDVIEWLIFECYCLE_H
