// A page module that reaches into the script driver: the layer check must refuse it.
#include "formscript/engine.h"
#include "web/session.h"
