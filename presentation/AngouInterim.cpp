// INTERIM, to be deleted when shell/angou.cpp lands: the data folder path only, so the frame-animation
// loader links before the data-folder module exists.
#include "shell/angou.h"

std::string dataBasePath;
