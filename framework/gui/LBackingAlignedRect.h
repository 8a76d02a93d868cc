#pragma once
// A rectangle in points with every edge moved to the nearest device pixel at scale.
void LBackingAlignedRect(float scale, double& x, double& y, double& width, double& height);
