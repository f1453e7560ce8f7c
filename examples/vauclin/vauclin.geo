// Vauclin's infiltration box: the right half of a soil slab 6 m long and
// 2 m high, from its middle (x = 0, a divide by symmetry) to its end
// (x = 3 m), where a reservoir holds the water at 0.65 m; water falls on the
// middle metre of the top (x = 0 to 0.5 m here). Quadrangles of d by d:
// d = 0.05 gives 61 x 41 nodes, d = 0.025 gives 121 x 81 (9,801).
L = 3;  H = 2;  Hw = 0.65;  Lr = 0.5;  d = 0.05;
Point(1) = {0, 0, 0};
Point(2) = {L, 0, 0};
Point(3) = {L, Hw, 0};
Point(4) = {L, H, 0};
Point(5) = {Lr, H, 0};
Point(6) = {0, H, 0};
Line(1) = {1, 2};  // impervious base
Line(2) = {2, 3};  // reservoir below its water level
Line(3) = {3, 4};  // the slab's end above it
Line(4) = {4, 5};  // covered top
Line(5) = {5, 6};  // top under the rain
Line(6) = {6, 1};  // divide
Curve Loop(1) = {1, 2, 3, 4, 5, 6};
Plane Surface(1) = {1};
// The right side's two parts need as many divisions together as the left
// side: its 0.65 m and 1.35 m are not whole multiples of d, so the nodes on
// it are spread evenly within each part.
Transfinite Curve{1} = L / d + 1;
Transfinite Curve{4} = (L - Lr) / d + 1;
Transfinite Curve{5} = Lr / d + 1;
Transfinite Curve{2} = Round(Hw / d) + 1;
Transfinite Curve{3} = H / d - Round(Hw / d) + 1;
Transfinite Curve{6} = H / d + 1;
Transfinite Surface{1} = {1, 2, 4, 6};
Recombine Surface{1};
Physical Surface("sand") = {1};
Physical Curve("reservoir") = {2};
Physical Curve("end") = {3};
Physical Curve("rain") = {5};
