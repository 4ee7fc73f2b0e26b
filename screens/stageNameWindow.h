// The stage title card and the stage results.
#pragma once

// Switches to the title card (screen mode 6); play and the opening conversation begin when it ends.
void EnterStageTitleCard();
void RunStageTitleCardFrame();
