// The OpenGL functions, found at run time. Inside gfx::gl their usual names are these pointers, so the program does
// not link against OpenGL and still starts on a machine without it.
#pragma once

#define GL_GLEXT_PROTOTYPES
#include <SDL3/SDL_opengl.h>

// clang-format off
#define GFX_GL_ENTRY_POINTS(X) \
    X(glGenTextures) X(glDeleteTextures) X(glBindTexture) X(glTexImage2D) X(glTexSubImage2D) X(glTexParameteri) \
    X(glActiveTexture) X(glPixelStorei) X(glGenFramebuffers) X(glDeleteFramebuffers) X(glBindFramebuffer) \
    X(glFramebufferTexture2D) X(glCheckFramebufferStatus) X(glCreateShader) X(glShaderSource) X(glCompileShader) \
    X(glGetShaderiv) X(glGetShaderInfoLog) X(glDeleteShader) X(glCreateProgram) X(glAttachShader) \
    X(glBindAttribLocation) X(glLinkProgram) X(glGetProgramiv) X(glGetProgramInfoLog) X(glUseProgram) \
    X(glDeleteProgram) X(glGetUniformLocation) X(glGetAttribLocation) X(glUniform1i) X(glUniform1f) X(glUniform2f) \
    X(glUniform3f) X(glUniform4f) X(glUniform1fv) X(glUniform2fv) X(glUniform3fv) X(glUniform4fv) \
    X(glUniformMatrix4fv) X(glGenVertexArrays) X(glDeleteVertexArrays) X(glBindVertexArray) X(glGenBuffers) \
    X(glDeleteBuffers) X(glBindBuffer) X(glBufferData) X(glVertexAttribPointer) X(glEnableVertexAttribArray) \
    X(glDisableVertexAttribArray) X(glVertexAttrib4f) X(glVertexAttrib1f) X(glVertexAttrib3f) X(glDrawArrays) \
    X(glViewport) X(glScissor) X(glClearColor) X(glClear) X(glEnable) X(glDisable) X(glBlendFunc) X(glReadPixels) \
    X(glFinish) X(glDepthFunc) X(glDepthMask) X(glClearDepth) X(glDrawBuffer) X(glReadBuffer) X(glGetError) \
    X(glGetUniformBlockIndex) X(glUniformBlockBinding) X(glBindBufferBase) X(glBufferSubData) \
    X(glVertexAttribDivisor) X(glBlitFramebuffer) X(glBlendFuncSeparate) X(glGetString)
// clang-format on

namespace gfx::gl {

// NOLINTNEXTLINE(bugprone-macro-parentheses): a name, qualified and declared, not a value
#define GFX_GL_DECLARE(name) inline decltype(&::name) name = nullptr;
GFX_GL_ENTRY_POINTS(GFX_GL_DECLARE)
#undef GFX_GL_DECLARE

}  // namespace gfx::gl
