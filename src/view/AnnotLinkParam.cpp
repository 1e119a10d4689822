/*
 * Checks a link target by its own type; a type value outside the three known ones is invalid.
 */
#include "view/AnnotLinkParam.h"

#include "core/LinkUrlPolicy.h"

bool AnnotLinkParam::IsValid() const
{
    switch (type) {
    case AnnotLink_Uri:
        return LinkUrlPolicy::IsAllowed(text);
    case AnnotLink_Attachment:
        return !attachName.isEmpty();
    case AnnotLink_Page:
        return pageIndex >= 0;
    }
    return false;
}
