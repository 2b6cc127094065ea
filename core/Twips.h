#pragma once

// Sizes and places of the windows' designs are given in twips: fifteen to a pixel.
constexpr int Px(int twips)
{
    return twips / 15;
}
constexpr int Twips(int px)
{
    return px * 15;
}
