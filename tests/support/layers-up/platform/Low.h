// A platform header that includes the main form: the layer check must refuse it.
#pragma once
#include "shell/FormQV.h"
