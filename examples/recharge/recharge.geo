// Strip of soil between a groundwater divide (x = 0) and a ditch (x = 50 m),
// 10 m from the impervious base to the ground surface, the ditch water at
// 5 m. The same 1 m x 0.25 m grid of quadrangles as RECHARGE.DAT (51 x 41).
L = 50;  H = 10;  Hd = 5;  dx = 1;  dy = 0.25;
Point(1) = {0, 0, 0};
Point(2) = {L, 0, 0};
Point(3) = {L, Hd, 0};
Point(4) = {L, H, 0};
Point(5) = {0, H, 0};
Line(1) = {1, 2};  // base
Line(2) = {2, 3};  // ditch below its water level
Line(3) = {3, 4};  // ditch bank above it
Line(4) = {4, 5};  // ground surface
Line(5) = {5, 1};  // divide
Curve Loop(1) = {1, 2, 3, 4, 5};
Plane Surface(1) = {1};
Transfinite Curve{1, 4} = L / dx + 1;
Transfinite Curve{2, 3} = Hd / dy + 1;
Transfinite Curve{5} = H / dy + 1;
Transfinite Surface{1} = {1, 2, 4, 5};
Recombine Surface{1};
Physical Surface("loam") = {1};
Physical Curve("ditch") = {2};
Physical Curve("bank") = {3};
Physical Curve("ground") = {4};
