#include "model/QNCtrlPoint.h"

IMPLEMENT_DYNAMIC(CQNCtrlPoint, CObject)
