// The second playable character.
#pragma once

// One pass of the second character: update and draw.
void UpdateMoriFrame();
// The end of the knock-down motion: revival, the knock-out conversation, or game over.
void HandleMoriKnockout();
