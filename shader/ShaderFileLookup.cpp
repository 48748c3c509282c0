// TEQShader::setFileName: the shader's effect comes from a file found along
// the platform's search places and is registered under the name as passed.

#include "EffectFileSearch.h"
#include "TEQShader.h"
#include "TEQShaderEffect.h"

namespace {

// Zero-based position of the last "\" or "/" in name, -1 when there is none.
int lastSeparator(const TEQString& name)
{
    for (int i = name.length() - 1; i >= 0; --i) {
        const TEQChar c = name[i];
        if (c == TEQChar('\\') || c == TEQChar('/')) return i;
    }
    return -1;
}

TEQShader::FileFoundBy foundBy(EffectFileStep step)
{
    switch (step) {
    case EffectFileStep::AsGiven: return TEQShader::FoundAsGiven;
    case EffectFileStep::StartupPath: return TEQShader::FoundUnderStartupPath;
    case EffectFileStep::GraphicPath: return TEQShader::FoundAlongGraphicPath;
    case EffectFileStep::Nowhere: break;
    }
    return TEQShader::FoundNowhere;
}

}  // namespace

void TEQShader::setFileName(const TEQString& name)
{
    // name may be this shader's own _fileName.
    const TEQString passed(name);
    _fileName = passed;
    _foundPath = "";
    _fileFoundBy = FoundNowhere;
    if (_fileName.IsEmpty()) return;

    // The directory part is recorded before the search, found or not.
    const int separator = lastSeparator(passed);
    if (separator >= 1) {
        _pathName = passed;
        _pathName.Resize(separator + 1);
    }

    TEQString workingPath(_fileName);
    EffectFileStep step = EffectFileStep::Nowhere;
    if (!findEffectFile(_fileName, workingPath, &step)) return;
    _foundPath = workingPath;
    _fileFoundBy = foundBy(step);
    TEQUnicodeString text;
    if (!readEffectText(workingPath, text)) return;
    setBuffer(text.CastToCharPtr(), _fileName.CastToCharPtr());
    // Its includes are looked for beside the file found.
    if (_effect) _effect->setBufferFile(workingPath);
}
