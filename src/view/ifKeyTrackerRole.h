#pragma once
// What the picture view asks of the tools' key tracker: whether the space bar is held
// down (the pan key of the zoom tool). The tracker installs itself when it exists; until
// then the stand-in answers "up".
class ifKeyTrackerRole {
public:
    virtual ~ifKeyTrackerRole() = default;
    virtual bool isSpaceKeyDown() { return false; }
};
