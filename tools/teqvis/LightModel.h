#pragma once

#include <string>
#include <vector>


#include <TEQVisShader.h>

// The light model: two bits per light, light i in bits 2i and 2i+1, each a
// TEQLightKind; the first TEQ_LIGHT_NONE ends the list, and there are at
// most kTEQMaxLights.
namespace light_model {

// "spot,point,dir" -> 0b01'10 ... ; throws UserError on an unknown kind or
// more than eight lights. An empty text is the model 0.
unsigned int fromList(const std::string& list);
// A number, decimal or 0x hexadecimal; throws UserError.
unsigned int fromNumber(const std::string& text);
// The kinds of the lights the model lists, in light order.
std::vector<int> kinds(unsigned int model);
// "point", "spot", "directional", or "none" for any other code.
const char* kindName(int kind);

}  // namespace light_model
