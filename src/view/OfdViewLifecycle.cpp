#include "view/OfdViewLifecycle.h"

#include <QHash>
#include <QVector>

namespace {

// Each state with the states it may move to; built when the program loads.
const QHash<int, QVector<int>> Transitions = {
    {OfdViewLifecycle::Uninitialized, {OfdViewLifecycle::Initializing, OfdViewLifecycle::Error}},
    {OfdViewLifecycle::Initializing, {OfdViewLifecycle::StructureLoaded, OfdViewLifecycle::Error}},
    {OfdViewLifecycle::StructureLoaded, {OfdViewLifecycle::FirstPageReady, OfdViewLifecycle::Error}},
    {OfdViewLifecycle::FirstPageReady, {OfdViewLifecycle::FullyLoaded, OfdViewLifecycle::Error}},
    {OfdViewLifecycle::FullyLoaded, {OfdViewLifecycle::Uninitialized}},
    {OfdViewLifecycle::Error, {OfdViewLifecycle::Uninitialized}},
};

} // namespace

bool OfdViewLifecycle::IsTransitionAllowed(State from, State to)
{
    return Transitions.value(from).contains(to);
}
