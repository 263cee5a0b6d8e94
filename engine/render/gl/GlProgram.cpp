/*
 * Builds a GL program from one source by compiling it twice, once per stage, each time behind a
 * prelude that defines the stage's name. Any failure releases the GL objects made so far and
 * throws with the driver's log. The object owns its program id, and 0 means it holds none; moving
 * hands the id over and leaves 0 behind. A GL context must be current for building and for
 * destroying a program that holds an id.
 */
#include "engine/render/gl/GlProgram.h"

#include <stdexcept>
#include <string>

namespace engine
{

namespace
{
std::string Prelude(bool gles, const char* stage)
{
    // GLSL wants the #version line ahead of everything else, so the stage's define and any text
    // from the caller come after it.
    std::string text =
        gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
    text += "#define ";
    text += stage;
    text += "\n";
    return text;
}

GLuint Compile(std::string_view name, GLenum type, std::string_view source, bool gles)
{
    const std::string prelude = Prelude(gles, type == GL_VERTEX_SHADER ? "VERTEX" : "FRAGMENT");
    const char* parts[] = {prelude.c_str(), source.data()};
    // Explicit lengths are passed because a string_view need not end in a null character.
    const GLint lengths[] = {static_cast<GLint>(prelude.size()), static_cast<GLint>(source.size())};
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 2, parts, lengths);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    glDeleteShader(shader);
    throw std::runtime_error("shader '" + std::string(name) + "' (" +
                             (type == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                             ") does not compile: " + log);
}
} // namespace

GlProgram::GlProgram(std::string_view name, std::string_view source, bool gles)
{
    const GLuint vertex = Compile(name, GL_VERTEX_SHADER, source, gles);
    GLuint fragment = 0;
    try
    {
        fragment = Compile(name, GL_FRAGMENT_SHADER, source, gles);
    }
    catch (...)
    {
        // The vertex shader belongs to no object yet, so it is deleted by hand before the error
        // travels on.
        glDeleteShader(vertex);
        throw;
    }
    m_Id = glCreateProgram();
    glAttachShader(m_Id, vertex);
    glAttachShader(m_Id, fragment);
    // Fixed locations, so one vertex layout per buffer kind serves every program.
    glBindAttribLocation(m_Id, Position, "aPosition");
    glBindAttribLocation(m_Id, Normal, "aNormal");
    glBindAttribLocation(m_Id, Color, "aColor");
    glBindAttribLocation(m_Id, TexCoord, "aTexCoord");
    glLinkProgram(m_Id);
    // An attached shader is only marked for deletion here; GL frees it together with the program.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(m_Id, GL_LINK_STATUS, &ok);
    if (ok == GL_TRUE) return;
    GLint length = 0;
    glGetProgramiv(m_Id, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
    glGetProgramInfoLog(m_Id, length, nullptr, log.data());
    // The destructor does not run for an object whose constructor throws, so the program is
    // deleted here.
    glDeleteProgram(m_Id);
    m_Id = 0;
    throw std::runtime_error("shader '" + std::string(name) + "' does not link: " + log);
}

GlProgram::~GlProgram()
{
    if (m_Id) glDeleteProgram(m_Id);
}

GlProgram::GlProgram(GlProgram&& other) noexcept : m_Id(other.m_Id)
{
    other.m_Id = 0;
}

GlProgram& GlProgram::operator=(GlProgram&& other) noexcept
{
    if (this != &other)
    {
        // The program held so far is released first, or its id would be lost.
        if (m_Id) glDeleteProgram(m_Id);
        m_Id = other.m_Id;
        other.m_Id = 0;
    }
    return *this;
}

GLint GlProgram::Uniform(const char* name) const
{
    return glGetUniformLocation(m_Id, name);
}

} // namespace engine
