#include "view/MainToolbarAction.h"

MainToolbarAction::MainToolbarAction()
    : MainToolbarAction(1, 0)
{
}

MainToolbarAction::MainToolbarAction(int type)
    : MainToolbarAction(type, 0)
{
}

MainToolbarAction::MainToolbarAction(int type, double value)
    : type(type)
    , time(QTime::currentTime())
    , value(value)
{
}
