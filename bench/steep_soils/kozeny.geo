// A dam on an impervious base with a horizontal drain at its toe (from x = 14 m
// to 20 m), the reservoir at 8 m against the vertical upstream face. Grid
// spacing d (0.25 m unless set with -setnumber d).
L = 20; H = 10; H1 = 8; xd = 14;
If (!Exists(d)) d = 0.25; EndIf
Point(1) = {0, 0, 0};
Point(2) = {xd, 0, 0};
Point(3) = {L, 0, 0};
Point(4) = {L, H, 0};
Point(5) = {0, H, 0};
Point(6) = {0, H1, 0};
Line(1) = {1, 2};
Line(2) = {2, 3};
Line(3) = {3, 4};
Line(4) = {4, 5};
Line(5) = {5, 6};
Line(6) = {6, 1};
Curve Loop(1) = {1, 2, 3, 4, 5, 6};
Plane Surface(1) = {1};
Transfinite Curve{1} = xd / d + 1;
Transfinite Curve{2} = (L - xd) / d + 1;
Transfinite Curve{4} = L / d + 1;
Transfinite Curve{3} = H / d + 1;
Transfinite Curve{5} = (H - H1) / d + 1;
Transfinite Curve{6} = H1 / d + 1;
Transfinite Surface{1} = {1, 3, 4, 5};
Recombine Surface{1};
Physical Surface("core") = {1};
Physical Curve("upstream") = {6};
Physical Curve("drain") = {2};
