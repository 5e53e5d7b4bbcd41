#pragma once
// Renders a mesh into a small square picture without any GPU: a software rasterizer with a depth
// buffer, flat shading with the light from the upper left, supersampling and a dark outline so the
// picture reads on any background. The goal icons of the interface are made with it, headless.
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture2D.h"

class IconRenderer {
public:
    struct Options {
        int size = 128;
        // The mesh is turned by yaw about y, then tipped towards the viewer by pitch.
        float yawDegrees = -24;
        float pitchDegrees = 16;
        // Free pixels between the picture and the border (the outline lies inside them).
        int margin = 8;
        float outlineWidth = 3.5f;
        engine::Color outlineColor{0.13f, 0.11f, 0.16f, 1};
        int supersample = 3;
    };

    // A transparent picture with the mesh in the middle; a mesh without triangles gives a clear
    // picture.
    static std::shared_ptr<engine::Texture2D> Render(const engine::Mesh& mesh, const std::string& name,
                                                     const Options& options);
    static std::shared_ptr<engine::Texture2D> Render(const engine::Mesh& mesh, const std::string& name)
    {
        return Render(mesh, name, Options{});
    }
};
