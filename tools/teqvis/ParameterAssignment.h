#pragma once

#include <string>

class TEQShader;

// One --set NAME=VALUE.
struct ParameterAssignment {
    std::string name;
    std::string value;
};

// Splits NAME=VALUE at the first "="; throws UserError without one or with
// an empty name.
ParameterAssignment parseAssignment(const std::string& text);

// Changes the named parameter of a generated shader: a float takes one
// number, a colour three or four (r,g,b[,a]; a missing alpha keeps the
// current one), a text any text. Throws UserError naming the parameter when
// it is unknown or the value is not of its kind. The technique (index 0,
// "Technique") takes a technique's position or name.
void applyAssignment(TEQShader& shader, const ParameterAssignment& assignment);

// Selects a technique by name or by zero-based position; throws UserError,
// beginning with what was asked ("--technique 5" unless told), when the
// effect has no such technique.
void selectTechnique(TEQShader& shader, const std::string& technique, const std::string& asked = {});
