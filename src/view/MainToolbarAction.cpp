#include "view/MainToolbarAction.h"

MainToolbarAction::MainToolbarAction()
    : MainToolbarAction(ToolbarAction_Hand, 0)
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
