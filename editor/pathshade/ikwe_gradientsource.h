// What the shading editor asks of the gradient the user chose in the
// gradient style dialog: the colour function of its stops, written into a
// dictionary the editor then places under a shading's Function entry. The
// shading tool implements it over its dialog; tests give a fixed gradient.
#pragma once

class CPDF_Dictionary;

class IKWE_GradientSource {
 public:
  virtual ~IKWE_GradientSource() = default;
  // Writes the function of the current stops (domain 0 to 1, three RGB
  // outputs) into the empty direct dictionary; nested functions are direct
  // objects of it. False when no gradient is chosen; the dictionary is then
  // left empty and the editor changes nothing.
  virtual bool WriteGradientFunction(CPDF_Dictionary* function) = 0;
};
