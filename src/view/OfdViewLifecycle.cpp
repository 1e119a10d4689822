/*
 * Tracks a document view's loading through a fixed chain of states, from Uninitialized through
 * Initializing, StructureLoaded and FirstPageReady to FullyLoaded, with Error reachable from each,
 * and derives progress figures and action gates from it. After SetTotalPages, loaders report pages
 * through MarkPageStructureLoaded and MarkPageRendered, which advance the state themselves once
 * the counts match. All fields sit under one mutex, and each signal is emitted after the lock is
 * released. WaitForState lets GUI code block in a nested event loop until a state is reached.
 */
#include "view/OfdViewLifecycle.h"

#include "view/ViewLog.h"

#include <QDebug>
#include <QEventLoop>
#include <QMap>
#include <QMutexLocker>
#include <QTimer>
#include <QVector>

namespace {

// Each state with the states it may move to; built when the program loads.
const QMap<OfdLoadingState, QVector<OfdLoadingState>> Transitions = {
    {OfdLoadingState::Uninitialized, {OfdLoadingState::Initializing, OfdLoadingState::Error}},
    {OfdLoadingState::Initializing, {OfdLoadingState::StructureLoaded, OfdLoadingState::Error}},
    {OfdLoadingState::StructureLoaded, {OfdLoadingState::FirstPageReady, OfdLoadingState::Error}},
    {OfdLoadingState::FirstPageReady, {OfdLoadingState::FullyLoaded, OfdLoadingState::Error}},
    {OfdLoadingState::FullyLoaded, {OfdLoadingState::Uninitialized}},
    {OfdLoadingState::Error, {OfdLoadingState::Uninitialized}},
};

// Compares enum values, so Error (5) ranks above every loading state; GetBlockedMessage and
// WaitForState deal with Error before calling this.
bool IsAtLeast(OfdLoadingState state, OfdLoadingState target)
{
    return int(state) >= int(target);
}

// Registers both types once per process so they can travel through queued connections; the static
// initializer runs only on the first call.
void RegisterLifecycleTypes()
{
    static const bool registered = [] {
        qRegisterMetaType<OfdLoadingState>("OfdLoadingState");
        qRegisterMetaType<OfdViewLifecycle::LoadingProgress>("OfdViewLifecycle::LoadingProgress");
        return true;
    }();
    Q_UNUSED(registered)
}

} // namespace

OfdViewLifecycle::OfdViewLifecycle(QObject *parent)
    : QObject(parent)
{
    RegisterLifecycleTypes();
}

OfdLoadingState OfdViewLifecycle::GetState() const
{
    QMutexLocker locker(&_mutex);
    return _state;
}

// Already being in newState counts as success and emits nothing; without force, a move the table
// does not list fails. Only FirstPageReady and FullyLoaded add their own signal and a progress
// update.
bool OfdViewLifecycle::SetState(OfdLoadingState newState, bool force)
{
    QMutexLocker locker(&_mutex);
    const OfdLoadingState oldState = _state;
    if (newState == oldState) {
        return true;
    }
    if (!force && !IsTransitionAllowed(oldState, newState)) {
        return false;
    }
    _state = newState;
    if (newState == OfdLoadingState::Initializing) {
        // Restarts the clock that GetProgress reports as elapsedMs.
        _loadTimer.start();
    }
    // Signals go out unlocked, so receivers may call back into this object without deadlocking on
    // the mutex.
    locker.unlock();

    emit StateChanged(oldState, newState);
    if (newState == OfdLoadingState::FirstPageReady) {
        emit FirstPageReady();
        EmitProgress();
    } else if (newState == OfdLoadingState::FullyLoaded) {
        emit FullyLoaded();
        EmitProgress();
    }
    return true;
}

// Reaches Uninitialized from any state without the table and emits even when already there. The
// page total returns to 0, so SetTotalPages must be called again before page marks can complete a
// stage.
void OfdViewLifecycle::Reset()
{
    QMutexLocker locker(&_mutex);
    const OfdLoadingState oldState = _state;
    _state = OfdLoadingState::Uninitialized;
    _errorMessage.clear();
    _totalPages = 0;
    _structureLoadedPages.Clear();
    _renderedPages.Clear();
    locker.unlock();
    emit StateChanged(oldState, OfdLoadingState::Uninitialized);
}

// Enters Error from any state without the table and emits both signals even if already in Error;
// GetBlockedMessage later shows the stored message.
void OfdViewLifecycle::SetError(const QString &message)
{
    QMutexLocker locker(&_mutex);
    const OfdLoadingState oldState = _state;
    _state = OfdLoadingState::Error;
    _errorMessage = message;
    qCCritical(lcView) << "OfdViewLifecycle: Error occurred:" << message;
    locker.unlock();
    emit StateChanged(oldState, OfdLoadingState::Error);
    emit ErrorOccurred(message);
}

void OfdViewLifecycle::SetTotalPages(int totalPages)
{
    QMutexLocker locker(&_mutex);
    _totalPages = totalPages;
}

// A repeated index changes nothing. With 3 pages, marking 0, 1 and 2 while Initializing moves to
// StructureLoaded on the third call; with no total set, the count never matches.
void OfdViewLifecycle::MarkPageStructureLoaded(int pageIndex)
{
    QMutexLocker locker(&_mutex);
    if (!_structureLoadedPages.Insert(pageIndex)) {
        return;
    }
    const bool complete = _structureLoadedPages.Count() == _totalPages;
    const bool initializing = _state == OfdLoadingState::Initializing;
    locker.unlock();
    if (complete && initializing) {
        SetState(OfdLoadingState::StructureLoaded);
    }
}

// The first painted page moves StructureLoaded to FirstPageReady, and the page that brings the
// count to the total moves FirstPageReady to FullyLoaded; both emit progress through SetState.
void OfdViewLifecycle::MarkPageRendered(int pageIndex)
{
    QMutexLocker locker(&_mutex);
    if (!_renderedPages.Insert(pageIndex)) {
        return;
    }
    const int rendered = _renderedPages.Count();
    const int total = _totalPages;
    const OfdLoadingState state = _state;
    locker.unlock();

    if (rendered == 1 && state == OfdLoadingState::StructureLoaded) {
        SetState(OfdLoadingState::FirstPageReady);
        // A one-page document has painted its last page with its first.
        if (rendered == total) {
            SetState(OfdLoadingState::FullyLoaded);
        }
        return;
    }
    if (rendered == total && state == OfdLoadingState::FirstPageReady) {
        SetState(OfdLoadingState::FullyLoaded);
        return;
    }
    // With 25 pages, the third page gives 200/25 = 8 and 300/25 = 12, tens 0 and 1, so progress is
    // emitted; the second gives 4 and 8 and emits nothing. With no total, every new page emits.
    int before = (rendered - 1) * 100;
    int after = rendered * 100;
    if (total > 0) {
        before /= total;
        after /= total;
    }
    // Progress is reported each time the painted share crosses a multiple of 10 %.
    if (before / 10 < after / 10) {
        EmitProgress();
    }
}

OfdViewLifecycle::LoadingProgress OfdViewLifecycle::GetProgress() const
{
    QMutexLocker locker(&_mutex);
    return ProgressLocked();
}

// Caller holds the mutex; with no total, percent stays 0. With 10 pages all structured and 4
// painted: 30 + 150 / 9 + 20 = 66; all 10 painted gives 30 + 50 + 20 = 100.
OfdViewLifecycle::LoadingProgress OfdViewLifecycle::ProgressLocked() const
{
    LoadingProgress progress;
    progress.state = int(_state);
    progress.totalPages = _totalPages;
    progress.structureLoadedPages = _structureLoadedPages.Count();
    progress.renderedPages = _renderedPages.Count();
    progress.elapsedMs = _loadTimer.isValid() ? _loadTimer.elapsed() : 0;
    const int total = _totalPages;
    if (total <= 0) {
        return progress;
    }
    // Structure counts for up to 30 %, the first painted page 20 %, the other pages 50 %.
    int percent = progress.structureLoadedPages * 30 / total;
    const int rendered = progress.renderedPages;
    if (rendered > 0) {
        percent += total == 1 ? 70 : (rendered * 50 - 50) / (total - 1) + 20;
    }
    progress.percent = qMin(percent, 100);
    return progress;
}

// GetProgress locks and unlocks, so the signal goes out unlocked.
void OfdViewLifecycle::EmitProgress()
{
    emit ProgressUpdated(GetProgress());
}

bool OfdViewLifecycle::IsFirstPageReady() const
{
    const OfdLoadingState state = GetState();
    return state == OfdLoadingState::FirstPageReady || state == OfdLoadingState::FullyLoaded;
}

bool OfdViewLifecycle::IsFullyLoaded() const
{
    return GetState() == OfdLoadingState::FullyLoaded;
}

// Error blocks every category and carries the stored message or a fallback. AlwaysAllowed passes
// with requiredState left at 0; an unknown category is refused with requiredState -1 and no
// message.
OfdViewLifecycle::ActionGate OfdViewLifecycle::GetBlockedMessage(int category) const
{
    QMutexLocker locker(&_mutex);
    ActionGate gate;
    if (_state == OfdLoadingState::Error) {
        gate.requiredState = int(OfdLoadingState::Error);
        gate.message = _errorMessage.isEmpty() ? QStringLiteral("Document loading failed") : _errorMessage;
        return gate;
    }
    const bool firstPageReady = _state == OfdLoadingState::FirstPageReady || _state == OfdLoadingState::FullyLoaded;
    switch (category) {
    case NeedsFirstPage:
        gate.requiredState = int(OfdLoadingState::FirstPageReady);
        gate.allowed = firstPageReady;
        if (!gate.allowed) {
            gate.message = QStringLiteral("Please wait for the first page to load...");
        }
        break;
    case NeedsStructure:
        gate.requiredState = int(OfdLoadingState::StructureLoaded);
        gate.allowed = IsAtLeast(_state, OfdLoadingState::StructureLoaded);
        if (!gate.allowed) {
            gate.message = QStringLiteral("Please wait for document structure to load...");
        }
        break;
    case NeedsContent:
        gate.requiredState = int(OfdLoadingState::FirstPageReady);
        gate.allowed = firstPageReady;
        if (!gate.allowed) {
            gate.message = QStringLiteral("Please wait for content to load...");
        }
        break;
    case AlwaysAllowed:
        gate.allowed = true;
        break;
    default:
        gate.requiredState = -1;
        break;
    }
    return gate;
}

bool OfdViewLifecycle::IsFirstPageActionAllowed() const
{
    return GetBlockedMessage(NeedsFirstPage).allowed;
}

bool OfdViewLifecycle::IsStructureActionAllowed() const
{
    return GetBlockedMessage(NeedsStructure).allowed;
}

bool OfdViewLifecycle::IsContentActionAllowed() const
{
    return GetBlockedMessage(NeedsContent).allowed;
}

QString OfdViewLifecycle::StateName(OfdLoadingState state)
{
    switch (state) {
    case OfdLoadingState::Uninitialized:
        return QStringLiteral("Uninitialized");
    case OfdLoadingState::Initializing:
        return QStringLiteral("Initializing");
    case OfdLoadingState::StructureLoaded:
        return QStringLiteral("StructureLoaded");
    case OfdLoadingState::FirstPageReady:
        return QStringLiteral("FirstPageReady");
    case OfdLoadingState::FullyLoaded:
        return QStringLiteral("FullyLoaded");
    case OfdLoadingState::Error:
        return QStringLiteral("Error");
    }
    return QStringLiteral("Unknown");
}

// A state missing from the table gives an empty list, so nothing is allowed; staying put is not
// listed and SetState handles it first.
bool OfdViewLifecycle::IsTransitionAllowed(OfdLoadingState from, OfdLoadingState to)
{
    return Transitions.value(from).contains(to);
}

bool OfdViewLifecycle::WaitForState(OfdLoadingState target, int timeoutMs)
{
    // Error is checked before IsAtLeast because it ranks highest; a state already reached returns
    // without a loop.
    const OfdLoadingState state = GetState();
    if (state == OfdLoadingState::Error) {
        return false;
    }
    if (IsAtLeast(state, target)) {
        return true;
    }
    QEventLoop loop;
    bool reached = false;
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    // The loop is the connection's context, so a StateChanged emitted on another thread is queued
    // into the nested loop, and the connection ends with the loop.
    connect(this, &OfdViewLifecycle::StateChanged, &loop,
            [&loop, &reached, target](OfdLoadingState, OfdLoadingState newState) {
                if (newState == OfdLoadingState::Error) {
                    reached = false;
                    loop.quit();
                } else if (IsAtLeast(newState, target)) {
                    reached = true;
                    loop.quit();
                }
            });
    // On timeout the loop quits with reached still false.
    timer.start(timeoutMs);
    loop.exec();
    return reached;
}
