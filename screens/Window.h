// The conversation windows and faces.
#pragma once

// One frame of the dialogue windows, the typewriter, the automatic advance and the advance keys.
void UpdateConversationWindows();
