// Every action in one include, for game code that uses many of them.
#pragma once

#include "engine/action/ActionEase.h"
#include "engine/action/ActionManager.h"
#include "engine/action/Animate.h"
#include "engine/action/CardinalSplineTo.h"
#include "engine/action/CompositeActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/action/ProgressActions.h"
