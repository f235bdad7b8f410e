#include "calc/calculate.h"
