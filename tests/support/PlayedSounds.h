// Test support: the sound effects played on the recording backend, named by what their buffers hold.
#pragma once
#include <string>
#include <vector>

#include "audio/sound.h"
#include "platform/Recording.h"

namespace support {

// "group:name" of every buffer played, in order; the name is the last part of the sound's path.
inline std::vector<std::string> PlayedSounds() {
    std::vector<std::string> names;
    for (const SoundRecord& r : Recorded().sounds) {
        if (r.call != "play") continue;
        const int group = (r.buffer - 1) / 10;
        const std::string& path = soundNames(group, r.buffer - 10 * group);
        names.push_back(std::to_string(group) + ":" + path.substr(path.rfind('\\') + 1));
    }
    return names;
}

}  // namespace support
