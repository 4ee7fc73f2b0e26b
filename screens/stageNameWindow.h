// The stage title card and the stage results.
#pragma once

void RunStageTitleCardFrame();
