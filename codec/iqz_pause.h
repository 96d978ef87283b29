// The pause object of all step-by-step work (content parsing, progressive
// rendering, image loading): long operations ask it between steps whether to
// return to their caller now and resume later.
#pragma once

class IQZ_Pause {
 public:
  virtual bool NeedToPauseNow() = 0;

 protected:
  ~IQZ_Pause() = default;
};
