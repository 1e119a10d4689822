#include "edit/OfdEditPage.h"

#include "edit/EditTextBlock.h"
#include "itemedit/EditPageLines.h"
#include "view/OfdViewStatus.h"

OfdEditPage::OfdEditPage(QObject *parent) : QObject(parent)
{
}

OfdEditPage::~OfdEditPage() = default;
