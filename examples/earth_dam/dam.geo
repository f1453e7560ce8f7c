// Rectangular earth dam on an impervious base, 10 m long and 12 m high, with
// the reservoir at 10 m and the tailwater at 2 m. The same 0.25 m grid of
// quadrangles as DAM.DAT (41 x 49 nodes).
L = 10;  H = 12;  H1 = 10;  H2 = 2;  d = 0.25;
Point(1) = {0, 0, 0};
Point(2) = {L, 0, 0};
Point(3) = {L, H2, 0};
Point(4) = {L, H, 0};
Point(5) = {0, H, 0};
Point(6) = {0, H1, 0};
Line(1) = {1, 2};  // base
Line(2) = {2, 3};  // downstream face below the tailwater
Line(3) = {3, 4};  // downstream face above it: the seepage face
Line(4) = {4, 5};  // crest
Line(5) = {5, 6};  // upstream face above the reservoir
Line(6) = {6, 1};  // upstream face below the reservoir
Curve Loop(1) = {1, 2, 3, 4, 5, 6};
Plane Surface(1) = {1};
Transfinite Curve{1, 4} = L / d + 1;
Transfinite Curve{2, 5} = H2 / d + 1;
Transfinite Curve{3, 6} = (H - H2) / d + 1;
Transfinite Surface{1} = {1, 2, 4, 5};
Recombine Surface{1};
Physical Surface("core") = {1};
Physical Curve("upstream") = {6};
Physical Curve("tailwater") = {2};
Physical Curve("seepage") = {3};
Physical Curve("downstream") = {2, 3};  // both: for the observations of dam.toml
